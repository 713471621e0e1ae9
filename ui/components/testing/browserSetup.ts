// Every component test sees the pages' own look.
import '../theme.css';
