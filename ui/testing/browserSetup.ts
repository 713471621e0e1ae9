// Every component test sees the pages' own look.
import '../components/theme.css';
